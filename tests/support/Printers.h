// Readable failure output for Qt strings.
#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

// Google Test finds PrintTo by argument-dependent lookup, so these overloads must sit in the
// namespace of the Qt types.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }
QT_END_NAMESPACE
