#pragma once
// Branding of the program: title, supplier, web-site address, splash pictures and the switches of
// the optional file GLMainPro.ini in the program folder.

#include <QString>
#include <QStringList>

namespace ostrel {

struct Branding {
  QString apptitle;      // program title (window caption)
  QString lxdw;          // supplier name shown in messages
  QString wzurl;         // base address of the product web site, without a trailing "/"
  QString serviceUrl;    // the online-service page (在线软件服务)
  QString fwdz1;         // default address of the price-guide web service
  QString zdjurl;        // guide-price site (key zdjurl); empty: guide-price files are queried locally
  QString version = QStringLiteral("版本:V7.5");  // splash version label
  QString statusText;    // status-bar text tool text1
  QString icon;          // main-window icon file (full path), empty = the program's own
  QString picture;       // splash picture and background (full path)
  QString background;    // splash background alone (full path)
  QString websiteCaption;  // caption of miHwz when the supplier is branded; empty = the layout's
  QString aboutCaption;    // caption of miHabout when the supplier is branded; empty = the layout's
  QStringList hiddenTools; // tools the switches hide

  // The program's own values.
  static Branding defaults();
};

// Applies the items of a branding file (key "=" value; keys compared without regard to case,
// values kept as written) to branding. Pictures and the icon are taken only when the file exists in
// folder. Items with another key, without "=" or with an empty value are ignored; the hiding
// switches act only on the value "0". At most 18 items are read.
void applyBranding(Branding& branding, const QStringList& items, const QString& folder);

// The site addresses of the program folder's 网站.ini ([site] url=, service=): the web site's base
// address (without a trailing "/") and the online-service page.
void applySiteSettings(Branding& branding, const QString& iniPath);

// The program's branding: the defaults, the site addresses of 网站.ini, then GLMainPro.ini of the
// program folder applied when the file exists.
Branding loadBranding();

}  // namespace ostrel
