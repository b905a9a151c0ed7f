#pragma once

#include "platform/MessageFill.h"

#include <QString>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

/// A message of the texts' tables (UTF-8) with its marks filled in by the one rule of
/// MessageFill::Fill, as a widget shows it.
inline QString FilledText(std::string_view text, std::initializer_list<QString> values)
{
    std::vector<std::string> utf8;
    utf8.reserve(values.size());
    for (const QString& value : values)
        utf8.push_back(value.toStdString());
    const std::vector<std::string_view> views(utf8.begin(), utf8.end());
    return QString::fromStdString(MessageFill::Fill(text, views));
}
