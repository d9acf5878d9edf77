#include "engine/Engine.h"
int main() {
    engine::Engine e;
    e.Step(1.0 / 60);
    return 0;
}
