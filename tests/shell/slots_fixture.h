// Shell tests that fill ATAW slots: every slot starts empty.
#pragma once
#include "support/shell_fixture.h"

struct SlotsTest : ShellTest {
    void SetUp() override {
        ShellTest::SetUp();
        memset(ata1, 0, sizeof(ata1));
        memset(ata2, 0, sizeof(ata2));
        // As the builder leaves them: slots 0-9 are side 1, slots 10-19 side 0.
        for (int a = 0; a < ATAW_SLOTS; ++a) {
            ata2[a].type = NO_CLASS;
            ata2[a].team = a < 10 ? 1 : 0;
        }
    }
    // Slot a as an occupied ATAW of class cls on team t.
    static void occupy(int a, int cls, int t) {
        ata2[a].type = cls;
        ata2[a].team = t;
    }
};
