// Entry point of the game (start-up comes with the foundation work).
int main() { return 0; }
