#include "main_window/main_window.h"

void Glavn::Metka() { }
void Glavn::Poly() { }
void Glavn::XpB1_Click() { }
void Glavn::XpB2_Click() { }
void Glavn::XpB3_Click() { }
void Glavn::XpB4_Click() { }
void Glavn::XpB5_Click() { }
void Glavn::XpB6_Click() { }
void Glavn::XpB7_Click() { }
void Glavn::XpB8_Click() { }
void Glavn::XpB9_Click() { }
void Glavn::XpB10_Click() { }
void Glavn::XpB11_Click() { }
void Glavn::XpB12_Click() { }
void Glavn::XpB13_Click() { }
