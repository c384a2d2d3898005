// Linked with every object of the engine core and nothing else: building it is the check.
int main() {
    return 0;
}
