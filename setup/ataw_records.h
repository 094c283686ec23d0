// the ATAW slot records ata1 and ata2 (filled in by its owner).
#pragma once
