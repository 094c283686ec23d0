// the projectile and effect tables wpn and hit (filled in by its owner).
#pragma once
