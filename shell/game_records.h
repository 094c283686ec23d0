// the game-state records sta1, sta2, msc, set, scn and net (filled in by its owner).
#pragma once
