#include <cstdio>

int main() {
    std::puts("homeward");
    return 0;
}
