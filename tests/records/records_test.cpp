#include <gtest/gtest.h>

#include "shell/kv_types.h"

TEST(Records, ShellRecordsExistAndStartZeroed) {
    EXPECT_EQ(gdone, 0);
    EXPECT_EQ(mnw.win_mode, 0);
    EXPECT_EQ(sizeof(scratch_array), 4194304u);
}
