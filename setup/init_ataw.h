// The ATAW builder: turns the configuration of a slot (class, rank, team, six weapon types and
// the five fit-out indices) into a complete machine.
#pragma once

// Builds slot a (0..19) as class type (0..15), or empties it (type -1) keeping its configuration.
// A bad argument or stored index is fatal ("Invalid set_ataw arg!").
void set_ataw_geo(int a, int type);
