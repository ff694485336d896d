// The program that links a layer of the compiler whole with the layers below it: it builds
// only while the layer calls nothing above it.
int main() { return 0; }
