// The ATAW model (see ataw_model.h).
#include "render/ataw_model.h"

#include <GL/gl.h>

#include <cmath>

#include "gfx/kv_graph.h"
#include "render/render_services.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "util/kv_math.h"

namespace {

constexpr float kDeg = 0.017453292519943f;
constexpr int kRankTex = 216;
constexpr int kCaseTex = 229;
constexpr int kJetTex = 225;

// Shield grid, rebuilt on every bubble draw.
float sxyz[16][31][3];
float sa[16][31];

// The bubble's quads as they go out, each corner with its own opacity.
struct ShieldVtx {
    float xyz[3];
    float rgba[4];
};
ShieldVtx shield_quads[30 * 15 * 4];

void mult(part_xform& t, const float* r) {  // t = t x r, both column-major
    float o[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += t.m[k * 4 + row] * r[c * 4 + k];
            o[c * 4 + row] = v;
        }
    for (int k = 0; k < 16; ++k) t.m[k] = o[k];
}

// The cloak colour: grey at the cloak's opacity, under the frame's light level.
void cloak_colour(float cloak_rat) { OGL_setcolorRGBA(0.5f, 0.5f, 0.5f, fltlim(1 - cloak_rat, 0, 1), 0); }

void model_state(int cloaked, int units) {
    if (cloaked) OGL_setstate(FOG_ON, units, LIT_OFF, ALPHA_TEST_OFF, BLEND_ON, DEPTH_TEST_ON, DEPTH_WRITE_OFF);
    else OGL_setstate(FOG_ON, units, LIT_ON, ALPHA_TEST_OFF, BLEND_OFF, DEPTH_TEST_ON, DEPTH_WRITE_ON);
}

// The normal n of a part's vertex turned by the part's rotation (the frames hold no scale).
void rotate_normal(const part_xform& t, const float* n, float* out) {
    for (int row = 0; row < 3; ++row) out[row] = t.m[row] * n[0] + t.m[4 + row] * n[1] + t.m[8 + row] * n[2];
}

// One machine's mesh in the ATAW frame: vertices with their normals and the texture coordinates
// of both units, and the quad strips of the model as indexed triangles.  The strips gathered since
// the last flush go out in one draw; a flush comes only where the skin, the insignia or the
// texture change.
struct MeshVtx {
    float xyz[3];
    float nrm[3];
    float st0[2];
    float st1[2];
};

struct MeshBatch {
    static constexpr int kMaxVtx = ATAW_GEO_MAX * 4;
    static MeshVtx vtx[kMaxVtx];
    static constexpr int kMaxIdx = kMaxVtx * 3;
    static GLushort idx[kMaxIdx];
    int nv = 0, strip0 = 0, ni = 0, drawn = 0;  // vertices, start of the open strip, indices, drawn
    int rank = 0;

    void begin(int a) {
        rank = ata2[a].rank;
        nv = strip0 = ni = drawn = 0;
    }
    void vertex(const part_xform& t, const float* p, const float* n, const float* st) {
        if (nv >= kMaxVtx) return;
        MeshVtx& v = vtx[nv++];
        xf_apply(t, p, v.xyz);
        v.nrm[0] = n[0], v.nrm[1] = n[1], v.nrm[2] = n[2];
        v.st0[0] = st[0], v.st0[1] = st[1];
        ataw_rank_st(rank, st, v.st1);
    }
    // Quad k of the strip, from vertex pairs k and k + 1, as the two triangles the rasteriser
    // cuts a strip's quad into: the same diagonal, and the last corner of each (the one whose
    // colour a flat-shaded primitive takes) the strip quad's own last corner.
    void end_strip() {
        for (int k = strip0; k + 3 < nv && ni + 6 <= kMaxIdx; k += 2) {
            const GLushort q[6] = {GLushort(k + 2), GLushort(k), GLushort(k + 3),
                                   GLushort(k), GLushort(k + 1), GLushort(k + 3)};
            for (GLushort v : q) idx[ni++] = v;
        }
        strip0 = nv;
    }
    void flush(int units) {
        if (ni > drawn) {
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_NORMAL_ARRAY);
            glVertexPointer(3, GL_FLOAT, sizeof(MeshVtx), vtx[0].xyz);
            glNormalPointer(GL_FLOAT, sizeof(MeshVtx), vtx[0].nrm);
            glClientActiveTexture(GL_TEXTURE0);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, sizeof(MeshVtx), vtx[0].st0);
            if (units >= 2) {
                glClientActiveTexture(GL_TEXTURE1);
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                glTexCoordPointer(2, GL_FLOAT, sizeof(MeshVtx), vtx[0].st1);
            }
            glDrawElements(GL_TRIANGLES, ni - drawn, GL_UNSIGNED_SHORT, idx + drawn);
            if (units >= 2) {
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
                glClientActiveTexture(GL_TEXTURE0);
            }
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisableClientState(GL_NORMAL_ARRAY);
            glDisableClientState(GL_VERTEX_ARRAY);
        }
        drawn = ni;
    }
};

MeshVtx MeshBatch::vtx[MeshBatch::kMaxVtx];
GLushort MeshBatch::idx[MeshBatch::kMaxIdx];

void draw_shield(int a, float ir_rat) {
    ata1_struct& s1 = ata1[a];
    ata2_struct& s = ata2[a];
    if (!(s1.shield_left > 0 && s.shield_rat > 0.001f) || !(s.shield_rad > 0)) return;

    OGL_setstate(FOG_ON, 0, LIT_OFF, ALPHA_TEST_OFF, BLEND_ON, DEPTH_TEST_ON, DEPTH_WRITE_OFF);
    glDisable(GL_CULL_FACE);
    const float vx = con.view_xyz[0], vy = con.view_xyz[1], vz = con.view_xyz[2];
    const float dis_ref = pythag(s1.x - vx, vz - s1.z);
    const float psi_ref = std::atan2(s1.x - vx, vz - s1.z);
    const float the_ref = std::atan2(s1.y - vy, dis_ref);

    const float spike = fltlim(s.shield_spike, 0, 1);
    s.shield_spike *= 1 - 0.5f * mnw.prd;
    const float strength = (1 - s.cloak_rat) * s.shield_rat;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 31; ++j) {
            shield_vertex(s.shield_rad, i, j, spike, sxyz[i][j], &sa[i][j]);
            sa[i][j] *= strength;
        }

    // The bubble is centred shield_y above the slot's origin whatever the line of sight: the
    // height goes in before the turn toward the viewer, so the bubble stays on the machine when
    // it is seen steeply from above or below.
    glPushMatrix();
    glTranslatef(s1.x, s1.y + s.shield_y, s1.z);
    glRotatef(-psi_ref * con.radtodeg, 0, 1, 0);
    glRotatef(the_ref * con.radtodeg, 1, 0, 0);
    int nv = 0;
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 15; ++i) {
            const int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
            for (int c = 0; c < 4; ++c, ++nv) {
                ShieldVtx& v = shield_quads[nv];
                for (int k = 0; k < 3; ++k) v.xyz[k] = sxyz[ci[c]][cj[c]][k];
                v.rgba[0] = v.rgba[1] = v.rgba[2] = ir_rat;
                v.rgba[3] = sa[ci[c]][cj[c]];
            }
        }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(ShieldVtx), shield_quads[0].xyz);
    glColorPointer(4, GL_FLOAT, sizeof(ShieldVtx), shield_quads[0].rgba);
    glDrawArrays(GL_QUADS, 0, nv);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glColor4fv(shield_quads[nv - 1].rgba);  // the last corner's colour stays current
    glPopMatrix();
    glEnable(GL_CULL_FACE);
}

void draw_jet_flame(int a) {
    const ata1_struct& s1 = ata1[a];
    const ata2_struct& s = ata2[a];
    if (s.jet_mode <= 0) return;
    const float size = std::sqrt(fltmax2(s.config_mass, 0) * 0.00025f);
    const float alpha = fltrand(0.5f, 1);
    OGL_setstate(STATE_SCENE_GLOW);
    OGL_setcolorRGBA(filtered_light_r, filtered_light_g, filtered_light_b, alpha, 1);
    OGL_bindtex(kJetTex, 1);
    glPushMatrix();
    glTranslatef(s1.x, s1.y + s.jet_y, s1.z);
    glRotatef(-con.view_psi, 0, 1, 0);
    glRotatef(s1.the, 1, 0, 0);
    glRotatef(-s1.phi, 0, 0, 1);
    const float h = size / 2;
    glBegin(GL_QUADS);
    glTexCoord2f(1, 1), glVertex3f(h, 0, 0);
    glTexCoord2f(1, 0), glVertex3f(h, -size, 0);
    glTexCoord2f(0, 0), glVertex3f(-h, -size, 0);
    glTexCoord2f(0, 1), glVertex3f(-h, 0, 0);
    glEnd();
    glPopMatrix();
}

}  // namespace

part_xform xf_identity() {
    part_xform t{};
    t.m[0] = t.m[5] = t.m[10] = t.m[15] = 1;
    return t;
}

void xf_translate(part_xform& t, float x, float y, float z) {
    part_xform r = xf_identity();
    r.m[12] = x, r.m[13] = y, r.m[14] = z;
    mult(t, r.m);
}

void xf_rotate(part_xform& t, float deg, float ax, float ay, float az) {
    const float c = std::cos(deg * kDeg), s = std::sin(deg * kDeg), k = 1 - c;
    part_xform r = xf_identity();
    r.m[0] = ax * ax * k + c, r.m[4] = ax * ay * k - az * s, r.m[8] = ax * az * k + ay * s;
    r.m[1] = ay * ax * k + az * s, r.m[5] = ay * ay * k + c, r.m[9] = ay * az * k - ax * s;
    r.m[2] = ax * az * k - ay * s, r.m[6] = ay * az * k + ax * s, r.m[10] = az * az * k + c;
    mult(t, r.m);
}

void xf_apply(const part_xform& t, const float* p, float* out) {
    for (int row = 0; row < 3; ++row)
        out[row] = t.m[row] * p[0] + t.m[4 + row] * p[1] + t.m[8 + row] * p[2] + t.m[12 + row];
}

part_xform ataw_frame(int a) {
    const ata1_struct& s1 = ata1[a];
    part_xform t = xf_identity();
    xf_translate(t, s1.x, s1.y, s1.z);
    xf_rotate(t, -s1.psi, 0, 1, 0);
    xf_rotate(t, s1.the, 1, 0, 0);
    xf_rotate(t, -s1.phi, 0, 0, 1);
    return t;
}

part_xform ataw_part_frame(int a, int body) {
    const ata2_struct& s = ata2[a];
    part_xform t = xf_identity();
    if (body == PART_BODY) {
        if (s.type == 0) xf_rotate(t, s.the_tur, 1, 0, 0);
    } else if (body == PART_TURRET) {
        xf_translate(t, 0, s.tur_dy, 0);
        xf_rotate(t, -s.psi_tur, 0, 1, 0);
    } else if (body >= PART_LEG0 && body < PART_MOUNT0) {
        const int leg = body % 2, seg = (body - PART_LEG0) / 2;
        const float* j = s.xyz_leg[leg][seg];
        float dy = 0, yaw = 0;
        if (seg == 6) dy = 0.4f * s.shock_def[leg];
        if (seg == 7) dy = 0.8f * s.shock_def[leg];
        if (seg >= 6) yaw = -s.foot_rot[leg];
        xf_translate(t, j[0], j[1] + dy, j[2]);
        xf_rotate(t, -yaw, 0, 1, 0);
        xf_rotate(t, -s.ang_leg_rad[leg][seg] * con.radtodeg, 1, 0, 0);
    } else if (body >= PART_MOUNT0 && body <= PART_PODS) {
        xf_translate(t, 0, s.tur_dy, 0);
        xf_rotate(t, -s.psi_tur, 0, 1, 0);
        xf_rotate(t, s.the_tur, 1, 0, 0);
        if (body < PART_PODS) {
            const float* m = s.xyzwpn_mount[body - PART_MOUNT0];
            xf_translate(t, m[0], m[1], m[2]);
        }
    }
    return t;
}

int ataw_skin_tex(int type) {
    static const int kSkin[10] = {205, 206, 211, 212, 207, 213, 209, 208, 210, 214};
    if (type >= 0 && type < 10) return kSkin[type];
    return 215;
}

int ataw_cloak_step(int a, float prd) {
    ata2_struct& s = ata2[a];
    const int cloaked = s.cloak_rat > 0.001f;
    s.cloak_rat += (s.cloak_on ? 0.2f : -0.2f) * prd;
    s.cloak_rat = fltlim(s.cloak_rat, 0, 0.95f);
    return cloaked;
}

void shield_vertex(float R, int i, int j, float s, float* xyz, float* alpha) {
    const int p = 90 + 12 * i, q = 12 * j;
    const float cp = lookup_cos[p], sp = lookup_sin[p], cq = lookup_cos[q], sq = lookup_sin[q];
    xyz[0] = sq * cp * R;
    xyz[1] = sp * R;
    xyz[2] = -cq * cp * R;
    // |z / R| worked from the unit vector, so a bubble of radius 0 has no undefined alpha.
    const float edge_den = 0.7f + 0.25f * s, dist_fad = 0.4f - 0.25f * s;
    *alpha = fltlim(sqr(edge_den - std::fabs(cq * cp) * dist_fad), 0, 1);
}

void ataw_rank_st(int rank, const float* st, float* out) {
    out[0] = float(rank % 4) * 0.25f + 0.5f * st[0];
    out[1] = float(rank / 4) * 0.25f + 0.25f * st[1];
}

void ataw_st(int a, float* st) {
    if (num_texes >= 2) {
        float st1[2];
        ataw_rank_st(ata2[a].rank, st, st1);
        glMultiTexCoord2f(GL_TEXTURE0, st[0], st[1]);
        glMultiTexCoord2f(GL_TEXTURE1, st1[0], st1[1]);
    } else {
        glTexCoord2f(st[0], st[1]);
    }
}

void plot_ataw(int a, float* lgt_amb, float* lgt_dif) {
    if (a < 0 || a >= ATAW_SLOTS || ata2[a].type < 0) return;
    ata2_struct& s = ata2[a];

    // 1-2. cloak and infra-red
    const int cloaked = ataw_cloak_step(a, mnw.prd);
    const int vt = con.view_type;
    const float ir_rat = (set.inf_red && vt != VIEW_ORBIT && vt != VIEW_SPOT && vt != VIEW_PREVIEW && vt != VIEW_TITLE_FEED) ? 1.0f : 0.0f;

    // 3-5. state, light, skin
    int units = 1;
    model_state(cloaked, units);
    if (cloaked) cloak_colour(s.cloak_rat);
    if (ir_rat > 0.5f) {
        const float amb_ir[4] = {1, 1, 1, 1}, dif_ir[4] = {0, 0, 0, 1};
        glLightfv(GL_LIGHT0, GL_AMBIENT, amb_ir);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, dif_ir);
    }
    glShadeModel(GL_FLAT);
    OGL_bindtex(ataw_skin_tex(s.type), 1);

    // 6. ATAW frame: the one matrix change of the machine; the parts are carried into it here
    const part_xform frame = ataw_frame(a);
    glPushMatrix();
    glMultMatrixf(frame.m);

    // 7. the mesh, strip by strip and part by part, gathered into arrays and drawn in one call
    // for each run of strips that share the skin, the insignia and the texture
    MeshBatch mb;
    mb.begin(a);
    int tex = ataw_skin_tex(s.type);
    part_xform part = xf_identity();
    const int n = intlim(s.geo_max, 0, ATAW_GEO_MAX - 1);
    for (int i = 0; i < n; ++i) {
        if (s.is_str_start[i] || s.is_bod_start[i]) {
            mb.end_strip();
            if (units == 1 && s.has_rank[i]) {
                mb.flush(units);
                units = 2;
                model_state(cloaked, units);
                OGL_bindtex(kRankTex, 2);
                // the insignia darken the skin under them, whatever another drawer left set
                glActiveTexture(GL_TEXTURE1);
                glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
                glActiveTexture(GL_TEXTURE0);
                if (cloaked) cloak_colour(s.cloak_rat);
            } else if (units == 2 && !s.has_rank[i]) {
                mb.flush(units);
                units = 1;
                model_state(cloaked, units);
                if (cloaked) cloak_colour(s.cloak_rat);
            }
            if (s.is_bod_start[i]) {
                part = ataw_part_frame(a, s.body[i]);
                if (s.body[i] >= PART_MOUNT0 && s.body[i] < PART_PODS && tex != kCaseTex) {
                    mb.flush(units);
                    tex = kCaseTex;
                    OGL_bindtex(kCaseTex, 1);
                }
            }
        }
        float nrm[3];
        rotate_normal(part, s.xyzN[i], nrm);
        mb.vertex(part, s.xyzG[i][0], nrm, s.st[i][0]);
        mb.vertex(part, s.xyzG[i][1], nrm, s.st[i][1]);
        if (s.is_str_finis[i]) {
            mb.vertex(part, s.xyzG[i][3], nrm, s.st[i][3]);
            mb.vertex(part, s.xyzG[i][2], nrm, s.st[i][2]);
        }
    }
    mb.end_strip();
    mb.flush(units);

    // 8. back to the caller's frame and light
    glPopMatrix();
    glShadeModel(GL_SMOOTH);
    if (ir_rat > 0.5f) {
        glLightfv(GL_LIGHT0, GL_AMBIENT, lgt_amb);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, lgt_dif);
    }

    draw_shield(a, ir_rat);
    draw_jet_flame(a);
    glEnable(GL_CULL_FACE);
}
