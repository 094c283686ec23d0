// Set Hardware's memory estimate and the motion-platform records.
#include "shell/kv_hardware.h"
#include "slots_fixture.h"

namespace {

using HardwareTest = SlotsTest;

TEST_F(HardwareTest, VideoMemoryEstimate) {
    int saved[VRAM_IDS];
    memcpy(saved, ram.vram, sizeof(saved));
    memset(ram.vram, 0, sizeof(ram.vram));
    mnw.xres = 1024;
    mnw.yres = 768;
    mnw.cres = 16;
    EXPECT_NEAR(return_vram(), 1.572864f, 1e-6);
    ram.vram[10] = 1000000;
    ram.vram[11] = -5;  // only positive bookings count
    EXPECT_NEAR(return_vram(), 2.572864f, 1e-6);
    memcpy(ram.vram, saved, sizeof(saved));
}

TEST_F(HardwareTest, MotionRecords) {
    sta1.a = 2;
    ata1[2].the = 5;
    ata1[2].psi = 90;
    ata1[2].phi = -3;
    ata2[2].fside = 1;
    ata2[2].fnrml = 2;
    ata2[2].faxil = 3;
    ata2[2].Qdot = 4;
    mnw.key_pressed = 'w';
    mnw.verrant = 0;
    motion_platform();
    const float* m = motion_moti_record();
    const float want[7] = {5, 90, -3, 1, 2, 3, float('w')};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(m[k], want[k]) << k;

    // Each VRNT send closes 5 x prd of the gap: 40 percent at a step of 0.08 s.
    mnw.verrant = 1;
    mnw.prd = 0.08f;
    motion_platform();
    const float* v = motion_vrnt_record();
    EXPECT_EQ(v[0], -990.0f);
    EXPECT_NEAR(v[3], 0.4f * 4 * 0.25f, 1e-6);
    EXPECT_NEAR(v[10], 0.4f * 5, 1e-6);
    EXPECT_EQ(v[13], float('w'));
    motion_platform();
    EXPECT_NEAR(v[10], 5 - 0.6f * 0.6f * 5, 1e-5);
}

}  // namespace
