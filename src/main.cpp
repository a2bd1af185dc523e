#include <cstdio>
#include "engine/core/core.h"
int main() { eng::Engine engine; engine.RunFrames(10); return 0; }
