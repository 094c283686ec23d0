/*
 * Pins the records' sizes, field offsets and zeroed start by reading them as raw bytes. Fields set
 * in a local record are copied out whole and read back at fixed offsets, floats as bit patterns.
 * The global records are only read, so the zero checks need them untouched by earlier tests in the
 * same process.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "records/shell_records.h"
#include "records/game_records.h"

TEST(Records, ShellRecordsExistAndStartZeroed) {
    EXPECT_EQ(gdone, 0);
    EXPECT_EQ(mnw.win_mode, SCR_BATTLE);
    EXPECT_EQ(sizeof(scratch_array), 4194304u);
}

namespace {
template <class T>
std::vector<uint8_t> bytes_of(const T& rec) {
    std::vector<uint8_t> b(sizeof rec);
    memcpy(b.data(), &rec, sizeof rec);
    return b;
}
uint32_t u32_at(const std::vector<uint8_t>& b, size_t off) {
    // The top byte is cast before its shift because 0x80 or more shifted by 24 would not fit a
    // signed int.
    return b[off] | b[off + 1] << 8 | b[off + 2] << 16 | (uint32_t)b[off + 3] << 24;
}
uint32_t float_bits(float f) {
    uint32_t u;
    memcpy(&u, &f, 4);
    return u;
}
}  // namespace

TEST(Records, GameRecordsAreTheirFileAndWireLayouts) {
    EXPECT_EQ(sizeof sta1, 172u);
    EXPECT_EQ(sizeof sta2, 1600u);
    EXPECT_EQ(sizeof msc, 1492u);
    EXPECT_EQ(sizeof set, 40u);
    EXPECT_EQ(sizeof scn, 504u);
    for (const auto& b : {bytes_of(sta1), bytes_of(sta2), bytes_of(msc), bytes_of(set), bytes_of(scn)})
        for (uint8_t v : b) ASSERT_EQ(v, 0);  // static records start as zero bytes

    // Fields land at their byte offsets, little-endian, the padding travelling as it lies.
    sta1_struct s1{};
    strcpy(s1.pla_name, "Vega");
    s1.pad_150[0] = 7;
    s1.max_flt_ton = 500000;
    s1.difficulty = 3;
    s1.a_them = 0x01020304;
    auto b1 = bytes_of(s1);
    EXPECT_EQ(b1[0], 'V');
    EXPECT_EQ(b1[150], 7);
    EXPECT_EQ(u32_at(b1, 152), float_bits(500000));
    EXPECT_EQ(u32_at(b1, 160), 3u);
    // Little-endian puts the low byte 0x04 first, at 168, and the high byte 0x01 at 171, the
    // record's last byte.
    EXPECT_EQ(b1[168], 4);
    EXPECT_EQ(b1[171], 1);

    sta2_struct s2{};
    s2.size = 2;
    s2.strikeXYZ[3][19][2] = 1.5f;
    s2.reserved = 9;
    auto b2 = bytes_of(s2);
    EXPECT_EQ(u32_at(b2, 24), 2u);
    EXPECT_EQ(u32_at(b2, 1588), float_bits(1.5f));
    EXPECT_EQ(b2[1599], 9);

    msc_struct m{};
    m.saved_game_path[499] = 'p';
    m.lan_z[19] = -2;
    auto bm = bytes_of(m);
    // The path's 500 bytes run from 992 to 1491 and end the record.
    EXPECT_EQ(bm[1491], 'p');
    EXPECT_EQ(u32_at(bm, 444), float_bits(-2));

    scn_struct sc{};
    sc.radar_far_blip_z[19] = -1;
    EXPECT_EQ(u32_at(bytes_of(sc), 500), 0xffffffffu);
}
