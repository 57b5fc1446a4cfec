#include <iostream>

int main() {
    std::cout << "GRAVENMOOR\n";
    return 0;
}
