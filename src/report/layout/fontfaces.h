#pragma once
// The Chinese faces that templates, rich-text pages and workbooks name as Windows knows them
// (宋体, 黑体, 仿宋, 楷体, SimSun …), each drawn with a named font of a Debian package in its
// simplified-Chinese forms, so that a form looks the same on every machine and never falls back to
// whatever CJK font happens to be installed.

#include <QString>
#include <QStringList>

namespace ostrel::report {

// The Debian font a face name is drawn with; a name that is no Chinese Windows face is returned
// as it is.
QString debianFace(const QString& face);

// The faces tried in order for one face name: its Debian font, then the other named Chinese
// fonts for a character the first one lacks.
QStringList faceChain(const QString& face);

// Makes every Windows face name resolve to its Debian font wherever Qt looks a family up (rich
// text included). Safe to call again; the report's fonts call it before their first use.
void installChineseFaces();

}  // namespace ostrel::report
