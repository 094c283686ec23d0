// The ATAW builder: turns the configuration of a slot (class, rank, team, six weapon types and
// the five fit-out indices) into a complete machine.
#pragma once

// Builds slot a (0..19) as class type (0..15), or empties it (type -1) keeping its configuration.
// A bad argument or stored index is fatal ("Invalid set_ataw arg!").
void set_ataw_geo(int a, int type);

// A machine of the player's side that could not go into battle with its own weapons and fit-out
// (no weapon that fires, or heavier than its class allows) gets the standard one: an autocannon on
// every mount (the first weapon research opens, so no research level takes it away), half its top
// engine, no armour or jets, and the largest reactor and battery of the first four that keep it
// within its class's mass limit; still too heavy, mounts are left empty from the last one until
// it fits.  Builds human slot a as class type with it.
void ataw_standard_fit_out(int a, int type);
// Whether slot a's machine, as built, may go into battle: armed and within its class's mass.
bool ataw_battle_ready(int a);
