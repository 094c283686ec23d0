// the shared ATAW class and equipment catalogue (filled in by its owner).
#pragma once
