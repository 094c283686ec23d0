// The generated shape of every ATAW class: hull, turret, mount arms and pods, legs with claws, and
// the weapon shape of each mount.  Used by the builder (set_ataw_geo) on a freshly cleared slot.
#pragma once

// Mount arms and pods, hull and turret, legs; sets wpnDIM, xyzvew, xyzwpn_mount, tur_dy, leg_dx,
// jet_y, camera_y_os and len_leg of slot a from its class ata2[a].type (0..15).
void build_class_shape(int a);
// The weapon shapes on mounts 0..wpnDIM-1 from the slot's (already clamped) wpn_opt.
void build_weapon_shapes(int a);
