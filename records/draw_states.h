// The drawing-state codes of OGL_setstate and the sets the drawers use.  Each switch has an on and
// an off code; the second field is the number of texture units in use (0..4).
#pragma once

enum {
    FOG_ON = 2,
    FOG_OFF = 3,
    LIT_ON = 4,
    LIT_OFF = 5,
    ALPHA_TEST_ON = 6,
    ALPHA_TEST_OFF = 7,
    BLEND_ON = 8,
    BLEND_OFF = 9,
    DEPTH_TEST_ON = 10,
    DEPTH_TEST_OFF = 11,
    DEPTH_WRITE_ON = 12,
    DEPTH_WRITE_OFF = 13
};

struct draw_state {
    int fog, tex, lit, alT, alB, deR, deW;
};

// 2-D, plain colour: no fog, texture, lighting, alpha test, blending or depth.
constexpr draw_state STATE_2D = {FOG_OFF, 0, LIT_OFF, ALPHA_TEST_OFF, BLEND_OFF, DEPTH_TEST_OFF, DEPTH_WRITE_OFF};
// 2-D, plain colour, blended.
constexpr draw_state STATE_2D_BLEND = {FOG_OFF, 0, LIT_OFF, ALPHA_TEST_OFF, BLEND_ON, DEPTH_TEST_OFF, DEPTH_WRITE_OFF};
// 2-D, one texture with its transparent key cut out by the alpha test.
constexpr draw_state STATE_2D_KEYED = {FOG_OFF, 1, LIT_OFF, ALPHA_TEST_ON, BLEND_OFF, DEPTH_TEST_OFF, DEPTH_WRITE_OFF};
// The lit, fogged scene: one texture, depth tested and written.
constexpr draw_state STATE_SCENE_LIT = {FOG_ON, 1, LIT_ON, ALPHA_TEST_OFF, BLEND_OFF, DEPTH_TEST_ON, DEPTH_WRITE_ON};
// Self-lit sprites in the fogged scene: one texture, blended, depth tested but not written.
constexpr draw_state STATE_SCENE_GLOW = {FOG_ON, 1, LIT_OFF, ALPHA_TEST_OFF, BLEND_ON, DEPTH_TEST_ON, DEPTH_WRITE_OFF};
// Self-lit sprites without fog: one texture, blended, depth tested but not written.
constexpr draw_state STATE_GLOW = {FOG_OFF, 1, LIT_OFF, ALPHA_TEST_OFF, BLEND_ON, DEPTH_TEST_ON, DEPTH_WRITE_OFF};
// Plain colour in 3-D without fog, depth tested and written.
constexpr draw_state STATE_3D_PLAIN = {FOG_OFF, 0, LIT_OFF, ALPHA_TEST_OFF, BLEND_OFF, DEPTH_TEST_ON, DEPTH_WRITE_ON};
// Plain blended colour in the fogged scene, depth tested and written.
constexpr draw_state STATE_SCENE_BLEND = {FOG_ON, 0, LIT_OFF, ALPHA_TEST_OFF, BLEND_ON, DEPTH_TEST_ON, DEPTH_WRITE_ON};
