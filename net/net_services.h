// What the shell and the set-up screens call in networking.
#pragma once

void net_send(const char* tag, int index, const void* data, int length, int slot);
void net_re_init_IPs();
void net_listen();
void net_interrupt(long event);
void net_close();
struct ata1_struct;
struct ata2_struct;
void ata1_ata2(ata1_struct* a1, ata2_struct* a2, int stuff);
void start_virtworld();
void handle_virtworld();
void start_multiplayer();
void handle_multiplayer();
