#pragma once
// The plant database's own rules that the stand-in's tables do not declare: a row that others
// refer to cannot be deleted (ORA-02292) and a text longer than its column is refused
// (ORA-12899), as the host's Oracle database refuses them. Added to the demo database when the
// host opens it; adding them again changes nothing.

namespace hostdb {
class HostDatabase;
}

namespace hostwin {

void applyPlantConstraints(hostdb::HostDatabase& database);

}  // namespace hostwin
