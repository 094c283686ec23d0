// Stand-ins for key flags that are not on main yet.

// stand-in until key translation lands
int arrow_up_hit, arrow_dn_hit;
