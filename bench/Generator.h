#pragma once
// KAMO-like databases of a given size for the benchmark.

#include <string>

// One pair (year, position) in ten has two entries, every other pair one.
struct BenchShape {
  int Entries = 0;
  int Groups = 0;     // pairs with two entries
  int Pairs = 0;
  int Positions = 0;  // fourth level of the structure
};

BenchShape ShapeFor(int entries);

// The program's tables with their indexes, a structure four levels deep
// (top, 10 departments, 100 sections, the positions) and the entries.
void GenerateKamo(const std::string& database, const BenchShape& shape);
