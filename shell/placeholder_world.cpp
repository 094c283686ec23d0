// Stand-ins for shell functions that are not written yet.

// stand-in until the game key commands land
void APPLICATION_handlekey(int type, int value) { (void)type; (void)value; }
