#include "form1.h"
#include "skin.h"

int main(int argc, char** argv) { return calc::RunCalculator(argc, argv, sunpad::Skin()); }
