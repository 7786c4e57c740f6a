#pragma once
// The JSON form of a report template, used for .glbb files and for the design stored in the
// project's report table. Reading what was written gives back an equal template. The document
// carries "format": "ostrel-report" and a "version"; a newer version than this program knows is
// refused. Members that keep their default values are left out, and missing members read as
// their defaults, so hand-written templates can stay short.

#include "report/template/template.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace ostrel::report {

inline constexpr int kTemplateVersion = 1;

QJsonObject templateToJsonObject(const Template& tpl);
// UTF-8 JSON; indented for files, compact for the stored design.
QByteArray templateToJson(const Template& tpl, bool indented = true);

// The template, or none with the reason in error.
std::optional<Template> templateFromJsonObject(const QJsonObject& object, QString* error = nullptr);
std::optional<Template> templateFromJson(const QByteArray& json, QString* error = nullptr);

// Files (.glbb). Saving writes a temporary file beside the target and renames it over the target.
std::optional<Template> loadTemplateFile(const QString& path, QString* error = nullptr);
bool saveTemplateFile(const Template& tpl, const QString& path, QString* error = nullptr);

}  // namespace ostrel::report
