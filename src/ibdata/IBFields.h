#pragma once
// A column of a query's current row, and an input parameter of a statement.
// Values are the bytes the server delivers: nothing is trimmed or converted
// to another character set.

#include <ibase.h>

#include <cstdint>
#include <string>
#include <vector>

class TField {
 public:
  TField() = default;
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  // The column's alias name as the server reports it.
  const std::string& FieldName() const noexcept { return name_; }
  // The server's type (SQL_TEXT, SQL_LONG, ...) without its nullable flag.
  int SQLType() const noexcept { return type_; }
  int SQLScale() const noexcept { return scale_; }

  bool IsNull() const noexcept { return indicator_ < 0; }
  // NULL gives 0; scaled and floating values are rounded; text must hold a
  // decimal integer, else EConvertError.
  int32_t AsInteger() const;
  // NULL gives ""; CHAR keeps its padding; numbers in decimal; dates as
  // YYYY-MM-DD, times as HH:MM:SS[.ffff].
  std::string AsString() const;

 private:
  friend class TIBQuery;
  friend class TIBDatabaseInfo;
  friend class TParam;

  // Takes the column's description and points the variable at this field's
  // buffers, with a NULL indicator whether or not the column is nullable.
  void Bind(XSQLVAR& var);
  void SetNull() noexcept { indicator_ = -1; }

  std::string name_;
  short type_ = 0;
  short scale_ = 0;
  short subtype_ = 0;
  short length_ = 0;
  std::vector<char> data_;
  short indicator_ = -1;
};

class TParam {
 public:
  TParam() = default;
  TParam(const TParam&) = delete;
  TParam& operator=(const TParam&) = delete;

  void SetInteger(int32_t value);
  void SetString(std::string value);
  void SetNull() noexcept { indicator_ = -1; }
  // Sends back exactly what the server delivered for the field: its type,
  // length, scale, bytes and NULL flag.
  void Assign(const TField& field);

  bool IsNull() const noexcept { return indicator_ < 0; }

 private:
  friend class TIBQuery;

  // Notes the statement's description of this parameter.
  void Describe(const XSQLVAR& var);
  // Points the variable at the current value; NULL goes with the described type.
  void Bind(XSQLVAR& var);

  short type_ = 0;
  short scale_ = 0;
  short subtype_ = 0;
  short length_ = 0;
  std::vector<char> data_;
  short indicator_ = -1;

  short describedType_ = SQL_NULL;
  short describedScale_ = 0;
  short describedSubtype_ = 0;
  short describedLength_ = 0;
  std::vector<char> nullData_;
};
