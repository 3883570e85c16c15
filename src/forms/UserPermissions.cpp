/*
 * Reads all three restrictions in one SELECT from DUAL: NVL turns a null answer of a package
 * function into 0, and comparing each column with 1 gives its flag.
 */
#include "forms/UserPermissions.h"

#include "db/Query.h"

namespace forms {

UserPermissions UserPermissions::read() {
  db::Query query("Data_Base");
  query.setName("Q_Permissoes");
  query.setSql(
      {"SELECT NVL(kovra.pkg_kovra.get_NO_INSERT,0) NO_INSERT, "
       "NVL(kovra.pkg_kovra.get_NO_UPDATE,0) NO_UPDATE, "
       "NVL(kovra.pkg_kovra.get_NO_DELETE,0) NO_DELETE from DUAL"});
  query.open();
  UserPermissions p;
  p.NO_Insert = query.fieldByName("NO_INSERT").asFloat() == 1;
  p.NO_Update = query.fieldByName("NO_UPDATE").asFloat() == 1;
  p.NO_Delete = query.fieldByName("NO_DELETE").asFloat() == 1;
  return p;
}

}  // namespace forms
