#pragma once
// A DXF file's content as group records: what reading keeps of a file beyond
// the drawing document, so that saving writes it back unchanged.
//
// String values are held as UTF-8 (decoded from the file's code page, \U+XXXX
// escapes resolved, so names compare equal however a file spelled them; the
// writer escapes again what the output code page cannot hold); everything
// else is kept as the file spelled it.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing.h"

namespace rs::dxf {

struct Group {
  int code = 0;
  std::string value;
};

// One record: the groups after its 0 group, whose value is `type`.
struct Record {
  std::string type;
  std::vector<Group> groups;

  const std::string* Find(int code) const;
  // The value of the first group with `code`, "" when there is none.
  std::string_view Str(int code) const;
};

// The records of one entity: the entity itself and, for a POLYLINE or an
// INSERT with attributes, the VERTEX / ATTRIB records and the SEQEND after it.
struct RawEntity {
  std::vector<Record> records;
  Box box;                  // extents of its points (empty for paper space)
  bool paperSpace = false;  // group 67 = 1
};

// An entity of a kind the document holds, with its records and the values read from them.
struct EntityOrigin {
  RawEntity raw;
  std::string layer;
  int color = kColorByLayer;
  Shape shape;
};

// A symbol table as the file held it.
struct Table {
  std::string name;  // "LAYER", "STYLE", ... (upper case)
  Record head;       // the TABLE record
  std::vector<Record> entries;
};

// Everything of a file besides the document.
struct Source {
  std::string version;  // $ACADVER, upper case ("AC1015")
  // Header variables in file order: the name ($EXTMIN) and its value groups.
  std::vector<std::pair<std::string, std::vector<Group>>> header;
  std::vector<Record> classes;
  std::vector<Table> tables;
  // BLOCK and ENDBLK records of every block, by upper-case name.
  std::map<std::string, std::pair<Record, Record>> blockHeads;
  std::vector<Record> objects;
  bool hasObjects = false;
  // Sections other than the six known ones, with their records (SECTION and ENDSEC excluded).
  std::vector<std::pair<std::string, std::vector<Record>>> otherSections;
  unsigned long long nextHandle = 1;  // above every handle the file used
};

// Upper-case ASCII copy (DXF names compare case-blind).
std::string UpperAscii(std::string_view s);
// A hexadecimal handle value; 0 when it is not one.
unsigned long long ParseHandle(std::string_view s);

}  // namespace rs::dxf
