#include "records/shell_records.h"

menu_struct mnw;
cons_struct con;
ram__struct ram;

char app_path[STR_LEN];
char wrk_path[STR_LEN];
char gen_path[STR_LEN];
char res_path[STR_LEN];
char wav_path[STR_LEN];
char bmp_path[STR_LEN];
char pla_path[STR_LEN];
char men_path[STR_LEN];
char txt_path[STR_LEN];
char gam_path[STR_LEN];
int gdone;
unsigned char scratch_array[4194304];
float lookup_sin[361], lookup_cos[361];
float starxyz_sky[SKY_STARS][3];
char g_cs_input[STR_LEN];
int return_hit = 0, arrow_up_hit = 0, arrow_dn_hit = 0;
