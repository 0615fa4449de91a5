// KZQP_431: the front end. It only starts and stops until the front end is built.
int main() { return 0; }
