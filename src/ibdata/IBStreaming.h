#pragma once
// Registers the data-access classes so a window's stored layout can create them.
void RegisterIBClasses();
