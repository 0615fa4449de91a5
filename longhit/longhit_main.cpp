// LONGHIT: the home-run contest. It only starts and stops until the contest is built.
int main() { return 0; }
