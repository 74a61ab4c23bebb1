// Program entry of the field tool. The drive commands are wired in as their
// features land; until then the program answers every command the same way.
#include <iostream>

int main(int argc, char** argv)
{
    (void)argv;
    std::cout << "pelmora: no drive commands are available in this build yet." << std::endl;
    return argc > 1 ? 1 : 0;
}
