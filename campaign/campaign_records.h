// the strategic records ast, pla and starxyz_gal (filled in by its owner).
#pragma once
