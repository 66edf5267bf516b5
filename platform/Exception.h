#pragma once
// The program's error: a readable text, shown by the application's handler.
#include <QString>
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& text) : std::runtime_error(text) {}
  explicit Exception(const QString& text) : std::runtime_error(text.toStdString()) {}
  explicit Exception(const char* text) : std::runtime_error(text) {}
  QString Message() const { return QString::fromUtf8(what()); }
};
