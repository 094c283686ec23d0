// Stand-ins for window-shell functions the screens call, until they land.
#include "shell/kv_mnw.h"

// stand-in until the event pass lands
int return_hit;
// stand-in until the save prompt lands
int MACIBM_nuke_alert(const char*, int) { return 2; }
// stand-in until the logical windows land
void MACIBM_startwind(int new_topwin, const char*) { (void)new_topwin; }
#include "shell/saved_game.h"
// stand-in until the menu commands land
void APPLICATION_handlemenu(int) {}
