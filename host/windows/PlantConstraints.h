#pragma once
// The plant database's rule that the stand-in's tables do not declare: a text longer than its
// column is refused (ORA-12899), as the host's Oracle database refuses it. (The references
// between the plant's tables are declared by the tables themselves, on every backend.) Added to
// the demo database when the host opens it; adding them again changes nothing.

namespace hostdb {
class HostDatabase;
}

namespace hostwin {

void applyPlantConstraints(hostdb::HostDatabase& database);

}  // namespace hostwin
