// The two slot arrays, defined once and zeroed at start-up.
#include "records/ataw_records.h"

ata1_struct ata1[ATAW_SLOTS];
ata2_struct ata2[ATAW_SLOTS];
