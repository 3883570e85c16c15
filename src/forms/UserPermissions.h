#pragma once
// The user's insert, update and delete restrictions, as the host's session package gives them.
// Browse windows read them when they open, record editors when an entry operation starts.

namespace forms {

struct UserPermissions {
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;

  // Asks the host's package on a temporary query of "Data_Base". A flag is set exactly when its
  // function answers 1; a null answer permits. Errors of the statement pass to the caller.
  static UserPermissions read();
};

}  // namespace forms
