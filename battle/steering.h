// What a computer pilot looks at around itself (steering.cpp): the course bent around the other
// ATAWs, the buildings and the water, and the tests that cancel a shot when something stands in
// the line of fire.
#pragma once

// The scans of the scenery objects made by the pilots (building steering, clear shots) and by the
// collisions: 1 through the spatial index (the game), 0 through the literal scan of every object
// (the reference the index must match, object for object and in the same order).
extern int scenery_use_obj_index;
// The objects whose position lies in the rectangle (bounds inclusive), in increasing index, by the
// way scenery_use_obj_index chooses; returns their count.  out must hold OBJ_MAX entries.
int scenery_objects_in(float x1, float x2, float z1, float z2, int* out);

// The course a pilot is about to steer, as the obstacle rules bend it.
struct ai_course {
    float vec_to_move;  // heading to the move point, degrees
    float dis_to_move;  // horizontal distance to it, m; 0 asks the pilot to stop
    int blocked;        // an avoidance rule changed the course
};

// The three steering rules in their order, and each on its own.  The ATAW rule does not run for
// the player's own slot (on the autopilot it keeps its course through its own side).
void steer_obstacles(int a, ai_course& c);
void steer_around_ataws(int a, ai_course& c);
void steer_around_buildings(int a, ai_course& c);
void steer_from_water(int a, ai_course& c);

// Where a pilot is about to shoot.
struct ai_aim {
    float x, y, z;      // the aim point, lead included
    float dis_to_targ;  // horizontal distance to the aim point before the lead, m
    float targ_dist;    // the target distance of the target choice, m
};

// 1 when nothing stands in the line of fire: no other ATAW, no scenery object, no ground.
int clear_shot(int a, const ai_aim& aim);
int clear_shot_ataws(int a, const ai_aim& aim);
int clear_shot_buildings(int a, const ai_aim& aim);
int clear_shot_terrain(int a, const ai_aim& aim);
