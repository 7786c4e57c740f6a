#pragma once
// The application state: the open documents (slots, current-document values, shared values) and the
// program's own values from its start-up files.

#include "document/documents.h"

#include <QObject>
#include <QPointer>

#include <array>

namespace ostrel {

class AppState : public Documents {
 public:
  static AppState& instance();
  AppState();

  // Program-wide values.
  QString apptitle;           // program title
  QString lxdw;               // supplier name shown in messages
  QString wzurl;              // base address of the product web site, without a trailing "/"
  QString serviceUrl;         // the online-service page opened by 在线软件服务
  QString zdjurl;             // guide-price site; empty: guide-price files are queried locally
  std::array<QString, 2> fwdz;  // online-service addresses: 0 empty, 1 the price-guide web service
  QString setdbname;          // settings database of the program folder (glzj.sys)
  QString bbwj;               // name of the version file on the web site
  QString cpdm;               // product code: download subfolder of price packages
  QString jgini;              // index file of downloadable price packages
  QVariant idzd;              // first field of the first row of st.stk table id

  // The document window of each slot, reused when the slot is used again.
  std::array<QPointer<QObject>, kSlotCount> gcform;
};

}  // namespace ostrel
