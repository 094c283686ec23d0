// Start-up, the main loop and shutdown.
#include "shell/qrt_main.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/gl_setup.h"
#include "gfx/texture_load.h"
#include "gfx/draw.h"
#include "gfx/texture_ids.h"
#include "net/net_services.h"
#include "campaign/campaign_services.h"
#include "platform/platform.h"
#include "render/land_textures.h"
#include "records/world_records.h"
#include "records/catalogue.h"
#include "setup/quick_choice.h"
#include "shell/app_update.h"
#include "shell/screen_switch.h"
#include "shell/set_hardware.h"
#include "shell/joystick.h"
#include "shell/language.h"
#include "shell/window.h"
#include "shell/alert_box.h"
#include "shell/event_pass.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "shell/saved_game.h"
#include "sound/sound_files.h"
#include "sound/sound_buffers.h"
#include "sound/sound_upkeep.h"
#include "util/data_file.h"
#include "util/game_clock.h"
#include "util/numeric.h"
#include "util/random.h"
#include "util/preferences.h"
#include "util/game_strings.h"

int active_windstyle = 1;
int display_prefs_reset = 0;
void (*g_test_frame_hook)(int frame) = nullptr;
void (*g_test_dialog_hook)() = nullptr;

#ifndef QR_VERSION
#error "the build gives the game's version (QR_VERSION)"
#endif
const char* const k_game_version = QR_VERSION;
const char* const k_game_usage =
    "usage: quarrant [--choose-language] [--help] [--version]\n"
    "  --choose-language  ask for the language at this start; the choice is kept\n"
    "  --help             print these options and end\n"
    "  --version          print the game's version and end\n"
    "Settings: $XDG_CONFIG_HOME/quarrant/ (~/.config/quarrant/); saved games:\n"
    "$XDG_DATA_HOME/quarrant/saved games/ (~/.local/share/quarrant/saved games/).\n"
    "The manual page quarrant(6) tells more.\n";

driver_flags MACIBM_driver_flags(const char* render, const char* version, const char* ext) {
    driver_flags f;
    f.found_opengl_12 = strncmp(version, "1.2", 3) == 0;
    f.found_clamp_SGI = strstr(ext, "GL_SGI_texture_edge_clamp") || strstr(ext, "GL_SGIS_texture_edge_clamp");
    f.found_clamp_ARB = strstr(ext, "GL_ARB_texture_edge_clamp") != nullptr;
    f.found_mul_tex = strstr(ext, "GL_ARB_multitexture") != nullptr;
    f.found_env_add = strstr(ext, "GL_ARB_texture_env_add") || strstr(ext, "GL_EXT_texture_env_add");
    f.tex_clamp_avail = f.found_opengl_12 || f.found_clamp_SGI || f.found_clamp_ARB;
    f.software_renderer = strcmp(render, "GENERIC") == 0;
    f.is_3dfx = strncmp(render, "3Dfx", 4) == 0 || strncmp(render, "3dfx", 4) == 0 || strncmp(render, "Mesa", 4) == 0;
    return f;
}

namespace {

int finishup_done = 0;         // shutdown has run
bool choose_language = false;  // --choose-language was given
int resources_installed = 0;   // the resources are at the installed place (plat_resource_folder)

// The driver's texts are copied into the game's 500-byte strings, so a longer text is cut (with
// the string helpers' own alert); the extension list is searched and logged whole.
void driver_report() {
    char vendor[500], render[500], version[500];
    C_to_C(OGL_driver_text(OGL_TEXT_VENDOR), vendor);
    C_to_C(OGL_driver_text(OGL_TEXT_RENDERER), render);
    C_to_C(OGL_driver_text(OGL_TEXT_VERSION), version);
    const char* ext = OGL_driver_text(OGL_TEXT_EXTENSIONS);
    driver_flags f = MACIBM_driver_flags(render, version, ext);
    tex_clamp_avail = f.tex_clamp_avail;
    num_tex_units = OGL_texture_units();

    xer << "OpenGL Situation:\n";
    xer << "OpenGL Vendor    :" << vendor << "\n";
    xer << "OpenGL Render    :" << render << "\n";
    xer << "OpenGL Version   :" << version << "\n";
    xer << "OpenGL Extensions:" << ext << "\n";
    xer << "found_opengl_12  :" << f.found_opengl_12 << "\n";
    xer << "found_clamp_SGI  :" << f.found_clamp_SGI << "\n";
    xer << "found_clamp_ARB  :" << f.found_clamp_ARB << "\n";
    xer << "found_mul_tex    :" << f.found_mul_tex << "\n";
    xer << "found_env_add    :" << f.found_env_add << "\n";
    xer << "num_tex_units    :" << num_tex_units << "\n\n\n";
    xer.flush();

    if (f.software_renderer) {
        MACIBM_alert(
            0, "I can not find a 3-D accelerator card that can handle OpenGL that has correctly installed drivers.",
            "I will still let you run the simulator, but the frame rate will NOT allow for a good simulation.",
            "For you to fly realistically, you must use Orvida version Classic, or get a 3-D accelerator card that can handle OpenGL.",
            "The README that comes with the game lists what a graphics card needs to run it well.", ALERT_NOTICE);
    }
    is_3dfx = f.is_3dfx;
    plat_show_cursor(!is_3dfx);  // with these drivers the event pass draws the pointer itself
}

void set_paths() {
    char prefs[500];
    if (!plat_prefs_folder(prefs, 500)) {
        MACIBM_alert(0, "I could not make the folder for the preferences files:", prefs,
                     "The game runs on its default settings and cannot keep changes.", "", ALERT_NOTICE);
    }
    C_plus_C(prefs, "Quarrant1.prf", gen_path);
    C_plus_C(prefs, "Quarrant Resolution.prf", res_path);
    // app_path is the folder that holds "Quarrant Resources": the program's own in the build
    // folder, the installed place for an installed game.
    resources_installed = plat_resource_folder(app_path, 500);
    C_to_C(app_path, wrk_path);
    C_plus_C(app_path, "Quarrant Resources:sounds:", wav_path);
    C_plus_C(app_path, "Quarrant Resources:bitmaps:", bmp_path);
    C_plus_C(app_path, "Quarrant Resources:planets:", pla_path);
    C_plus_C(app_path, "Quarrant Resources:menus:", men_path);
    C_plus_C(app_path, "Quarrant Resources:text:", txt_path);
    // The saved games are the player's own: they live beside the player's other data, where a
    // new build of the game cannot delete them.
    if (!plat_data_folder("saved games", gam_path, 500)) {
        MACIBM_alert(0, "I could not make the folder for the saved games:", gam_path,
                     "A campaign cannot be saved until it can be made.", "", ALERT_NOTICE);
    }
}

void grid_check(bool ok, const char* number) {
    if (!ok) MACIBM_alert(0, "Array dim bad!", number, "", "", ALERT_FATAL);
}

void check_grid_tables() {
    grid_check(intmax2(file_imax[0], file_imax[1]) == GRID_LAST, " 5");
    grid_check(intmax2(file_jmax[0], file_jmax[1]) == GRID_LAST, " 6");
    grid_check(intmax2(lat_secs[0], lat_secs[1]) == 1, " 7");
    grid_check(intmax2(lon_secs[0], lon_secs[1]) == 1, " 8");
    grid_check(intmax2(regn_imax[0], regn_imax[1]) + 1 == GRID_N, " 9");
    grid_check(intmax2(regn_jmax[0], regn_jmax[1]) + 1 == GRID_N, "10");
    grid_check(file_imax[0] * lon_secs[0] < GRID_N, "11");
    grid_check(file_jmax[0] * lat_secs[0] < GRID_N, "12");
    grid_check(file_imax[1] * lon_secs[1] < GRID_N, "11");
    grid_check(file_jmax[1] * lat_secs[1] < GRID_N, "12");
}

void graphics_failure() {
    // The display preferences become a bare header of another version, so the next start reads
    // nothing from them and runs at the defaults.  Shutdown must not write them again.
    unsigned char bare[5];
    ouf_binary_header(bare, -999);
    ouf_replace(res_path, bare, sizeof bare, 1);
    display_prefs_reset = 1;
    MACIBM_alert(
        0, "I could not set up the graphics for Orvida! I hope your monitor is at 1024x768 or higher! It must be!",
        "You do not meet the system requirements or you do not have OpenGL drivers or you entered a bad resolution in Orvida!",
        "You need at least 256 meg of RAM, 16 meg of VRAM, and OpenGl drivers for your 3-D accelerator card!",
        "If you reset the resolution, you can try launching Orvida again, since I am resetting Orvida to default resolution now.",
        ALERT_FATAL);
}

// The log "Error.out": in the folder the game runs in when it runs from its build folder; an
// installed game, started from the desktop's menu in the player's home, keeps it in the player's
// state folder instead (never written through a link, as anywhere).
void open_log() {
    char name[STR_LEN] = "Error.out";
    char state[STR_LEN];
    if (plat_resource_folder(state, sizeof state)) {
        if (!plat_state_folder(state, sizeof state))
            fprintf(stderr, "quarrant: the folder %s for the log cannot be made.\n", state);
        C_plus_C(state, "Error.out", name);
    }
    xer.open(name, std::ios::out | std::ios::trunc);
}

void read_test_switches() {
    const char* f = plat_setting("QUARRANT_TEST_FRAMES");
    g_test_quit_after_frames = f ? atoi(f) : 0;
}

}  // namespace

namespace {

bool water_loaded = false;

// The sixteen pictures of the sea's swell.
void load_water_texes() {
    int dx = 0, dy = 0;
    for (int k = 1; k <= TEX_SEA_COUNT; k++) {
        char name[500];
        snprintf(name, sizeof name, "t_water:sea%02d", k);
        OGL_texbmp(BMP_TO_TEXTURE, TEX_SEA_FIRST - 1 + k, BMP_FILTER_MIPMAPPED, name, &dx, &dy);
    }
    water_loaded = true;
}

// Sound and speech: the title screen plays nothing but its tune and the clicks of its buttons,
// so they are opened right after its first frame, before the tune is read.
void start_sound() {
    mnw.sound_avail = init_sound();
    mnw.sound_on = mnw.sound_avail;
    for (const auto& s : k_sound_files) fill_buffer(s.en, s.name);
    mnw.voice_avail = initspeechsynth();
    mnw.voice_on = 1;
}

// Whether the world just built has water anywhere on it.
bool world_has_water() {
    for (int i = 0; i < GRID_N; ++i)
        for (int j = 0; j < GRID_N; ++j) {
            const int t = landuse_to_tex(landuse[i][j]);
            if (t >= 0 && t < LAND_TEX_SLOTS && con.tex_is_water[t]) return true;
        }
    return false;
}

}  // namespace

void MACIBM_set_constants() {
    con.planet_mu[0] = 3.98601184e14f;
    con.planet_rad[0] = 6378145.0f;
    con.g = con.planet_mu[0] / (con.planet_rad[0] * con.planet_rad[0]);
    con.pi = 3.1415927f;
    con.pim2 = 2 * con.pi;
    con.pid2 = 0.5f * con.pi;
    con.radtodeg = 180.0f / con.pi;
    con.degtorad = 1.0f / con.radtodeg;
    con.mtrstoft = 1.0f / 0.3048f;
    con.msctokts = 1.0f / (1.6878098f * 0.3048f);
    con.nmtomtrs = 0.3048f * 6076.1155f;
    for (int i = 0; i <= 360; i++) {
        lookup_sin[i] = sinf(float(i) * con.degtorad);
        lookup_cos[i] = cosf(float(i) * con.degtorad);
    }
}

void MACIBM_init() {
    // A fresh start (tests and the benchmark start the game more than once in one process).
    finishup_done = 0;
    display_prefs_reset = 0;
    prefs_new_run();
    ogl_ready = 0;
    plot_init_lights = 0;
    have_created_ibm_win = 0;
    MACIBM_mark_finishup(0);
    MACIBM_set_main_loop(0);
    MACIBM_reset_event_clock();

    plat_video_init();  // stands for registering the window class

    memset(&mnw, 0, sizeof mnw);
    memset(&net, 0, sizeof net);
    memset(&con, 0, sizeof con);
    memset(&ram, 0, sizeof ram);

    // The generator is never seeded: the clock decides how many first draws are thrown away, of
    // the battle's stream and of the looks' alike.
    float t = time_sec();
    while (t > 32000) {
        t *= 0.5f;
        fltrand(0, 1);
        look_fltrand(0, 1);
    }
    int extra = int(t) % 100;
    for (int k = 0; k < extra; k++) fltrand(0, 1), look_fltrand(0, 1);

    open_log();
    util_log_kinds_reset();
    xer.setf(std::ios::fixed, std::ios::floatfield);

    inf_use = 0;
    set_paths();
    MACIBM_set_constants();

    mnw.joy_AXIS_use[0] = 1;
    mnw.joy_AXIS_use[1] = 2;
    r_manual_lighting = g_manual_lighting = b_manual_lighting = 1.0f;
    OGL_init_palette();

    mnw.setres = 1;
    mnw.xres = 1024;
    mnw.yres = 768;
    mnw.cres = 16;
    mnw.tres = 5;
    mnw.lang = 0;
    handle_prefs(PREFS_DISPLAY, PREFS_READ, res_path);

    mnw.xy_scale = 1;
    if (mnw.xres > 1024) mnw.xoff = (mnw.xres / mnw.xy_scale - 1024) * 0.5f;
    if (mnw.yres > 768) mnw.yoff = mnw.yres / mnw.xy_scale - 768;

    mnw.top_win = -1;
    if (!MACIBM_setres(1) || !MACIBM_getcontext()) graphics_failure();

    driver_report();
    OGL_fixed_state();
    ogl_ready = 1;
    OGL_viewport(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);

    arb::glMultiTexCoord2fARB = reinterpret_cast<arb::MultiTexCoord2f>(plat_gl_proc("glMultiTexCoord2fARB"));
    arb::glMultiTexCoord2fvARB = reinterpret_cast<arb::MultiTexCoord2fv>(plat_gl_proc("glMultiTexCoord2fvARB"));
    arb::glActiveTextureARB = reinterpret_cast<arb::ActiveTexture>(plat_gl_proc("glActiveTextureARB"));

    int dx = 0, dy = 0;
    char atlas[500] = "general_interface";
    OGL_texbmp(BMP_TO_TEXTURE, TEX_INTERFACE_ATLAS, BMP_FILTER_KEYED, atlas, &dx, &dy);
    // Without the real atlas (the resources folder missing: a small checkerboard stands in) the
    // game's own alert box has no readable letters: alerts keep the system's message box.
    if (dx < 512 || dy < 512) ogl_ready = 0;
    // The background colour is one texel of the 512 x 512 atlas: column 270 of row 370.
    const unsigned char* texel = scratch_array + 4 * (512 * 370 + 270);
    r_back = texel[0];
    g_back = texel[1];
    b_back = texel[2];

    MACIBM_startwind(-1, "initial init");
    gdone = 0;

    // --choose-language (or QUARRANT_CHOOSE_LANGUAGE=1) asks as a negative stored language does,
    // with the stored one offered; the choice goes into the display preferences at shutdown.
    if (mnw.lang < 0 || choose_language || plat_setting_on("QUARRANT_CHOOSE_LANGUAGE")) {
        if (mnw.lang < 0 || mnw.lang > 5) mnw.lang = 0;
        MACIBM_alert(-1, "", "", "", "", ALERT_LANGUAGE);
    }
    if (mnw.lang > 5) mnw.lang = 0;
    MACIBM_setupforlang(0);

    water_loaded = false;  // the sea's pictures come with the title screen (load_water_texes)

    check_grid_tables();
}

void MACIBM_finishup() {
    if (finishup_done) return;
    finishup_done = 1;
    MACIBM_mark_finishup(1);
    if (!display_prefs_reset) handle_prefs(PREFS_DISPLAY, PREFS_WRITE, res_path);
    MACIBM_setres(0);
    net_close();
    dispose_sound();
    JOY_close();
    close_hardware_out(1);
    plat_shutdown();  // the window's device context and class go with the video system
    ogl_ready = 0;
    util_log_counts();
    if (xer.is_open()) xer.close();
}

int qrt_main(int argc, char** argv) {
    // --choose-language asks for the language at this start; --help and --version answer and end.
    // Anything else is named on the error stream and otherwise ignored.
    choose_language = false;
    for (int k = 1; k < argc && argv; ++k) {
        if (!argv[k]) continue;
        if (strcmp(argv[k], "--choose-language") == 0) {
            choose_language = true;
        } else if (strcmp(argv[k], "--help") == 0) {
            fputs(k_game_usage, stdout);
            return 0;
        } else if (strcmp(argv[k], "--version") == 0) {
            printf("quarrant %s\n", k_game_version);
            return 0;
        } else {
            fprintf(stderr, "quarrant: unknown option '%s' ignored (quarrant --help lists the options)\n", argv[k]);
        }
    }
    plat_prefer_large_pages();
    read_test_switches();
    // A shutdown's signal is answered at the next event pass instead of killing the game mid-write.
    plat_catch_termination();
    // Without a display the game would run unseen: say so and end at once, before anything is
    // read or written.  (After the two calls above: the large pages come first thing, and the
    // video system starts here already, which must find its signal handlers taken.)
    char why[300];
    if (plat_no_display(why, sizeof why)) {
        fprintf(stderr, "quarrant: there is no display to show the game on (%s).\n", why);
        fputs("Start it from a desktop session, or under xvfb-run.\n", stderr);
        plat_shutdown();
        return 1;
    }

    reset_game_records();
    // A run that follows another in one process (the tests) starts its music afresh too.
    APP_music_reset();

    MACIBM_init();
    // Games saved by earlier builds, inside the program's resources, move to the player's folder
    // (not into a test run's own folder, which goes when the test ends); an installed game's
    // resources are the package's, and it never writes into them.
    const char* own_data = plat_setting("QUARRANT_DATA_DIR");
    if ((!own_data || !*own_data) && !resources_installed) {
        char old_saves[STR_LEN];
        C_plus_C(app_path, "Quarrant Resources:saved games:", old_saves);
        SAVED_move_old_saves(old_saves, gam_path);
    }
    SAVED_remove_stale_temporaries(gam_path);

    // One sky on every machine, whatever the clock threw away above.
    world_rand_start("the night sky");
    for (int i = 0; i < SKY_STARS; i++) {
        float lat = signsqr(world_fltrand(-30, 90) / 90.0f) * 90.0f * con.degtorad;
        float lon = world_fltrand(0, 360) * con.degtorad;
        starxyz_sky[i][0] = 1000 * cosf(lat) * sinf(lon);
        starxyz_sky[i][1] = 1000 * sinf(lat);
        starxyz_sky[i][2] = 1000 * cosf(lat) * cosf(lon);
    }

    sta1.difficulty = 3;
    sta1.max_flt_ton = FLEET_TON_START;
    sta2.size = 2;
    mnw.prd = 0.1f;
    mnw.sercom = 1;
    set.galaxy_help_up = 1;
    set.drive_help_up = 1;
    net.con_result = 0;
    net.use_ip[1] = 1;
    C_to_C("127.0.0.1", net.str_ipad_us);  // until the network knows the own address

    handle_prefs(PREFS_GENERAL, PREFS_READ, gen_path);
    {
        char quick[STR_LEN];
        quick_choice_path(gen_path, quick, sizeof quick);
        quick_choice_forget();  // a run starts from what the last one kept, and nothing else
        quick_choice_read(quick);
    }

    net.str_mess_snd[0] = 0;
    net.str_mess_rcv[0] = 0;

    net.con_result = 0;
    net.listen_error = 0;
    sta2.tickle_new_planet = 1;

    float scratch[12];
    float raw[15];
    for (int k = 0; k < 3; k++) {
        mnw.joy_sens_rat[k] = 1.0f;
        mnw.joy_null_rat[k] = 0;
    }
    for (float& s : scratch) s = 0;
    JOY_init();
    JOY_get(&mnw.joy_null_rat[0], &mnw.joy_null_rat[1], &mnw.joy_null_rat[2], &scratch[0], &scratch[1], &scratch[2],
            &scratch[3], &scratch[4], &scratch[5], &scratch[6], &scratch[7], &scratch[8], raw, 1);
    for (int k = 0; k < 3; k++) mnw.joy_null_rat[k] *= 1.2f;

    init_hardware_out();
    // What the title screen shows comes before its first frame: the battle's pictures, its world
    // and, when that world has water, the sea's; the rest (sound and speech, the title tune, the
    // galaxy map's pictures) once the frame is up.
    load_battle_texes();
    BTN_util_switch_screen(-1, -1, SCR_INTRO);
    if (!water_loaded && world_has_water()) load_water_texes();
    sta2.mode_other_guy_waiting_for = 2;

    // A close request made while start-up ran is answered now that the settings are in.
    if (MACIBM_set_main_loop(1) && !gdone) APPLICATION_handlemenu(CMD_QUIT);
    APP_music_hold(true);  // the title tune starts once the first frame is up
    int frames = 0;
    while (gdone == 0) {
        MACIBM_event_proc();
        process_strat_turn();
        ++frames;
        if (g_test_frame_hook) g_test_frame_hook(frames);
        if (frames == 1) {
            // behind the title screen: no splash over it (a bad file still gets its alert)
            const int splash = plot_init_lights;
            plot_init_lights = 0;
            start_sound();
            APP_music_hold(false);
            if (!water_loaded) load_water_texes();
            load_galaxy_texes();
            plot_init_lights = splash;
        }
        if (g_test_quit_after_frames > 0 && frames >= g_test_quit_after_frames && !gdone)
            APPLICATION_handlemenu(CMD_QUIT);
    }

    APP_music_hold(false);  // a run that ended before its first frame leaves no hold behind
    MACIBM_set_main_loop(0);
    MACIBM_finishup();
    return 0;
}
