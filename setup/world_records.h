// the terrain arrays and the scenery object store (filled in by its owner).
#pragma once
