#pragma once
// The database jobs of integration resources, through the catalogue package
// KOVRA_MAT.PKG_INTEGRACAO_RECURSO on the session database "Data_Base". Each call runs on a
// temporary query in the caller's transaction; database errors pass to the caller as db::Error.

#include "db/DateTime.h"

#include <cstdint>
#include <string>

namespace console {

class ResourceJobs {
public:
  // Whether DBA_JOBS holds the job.
  static bool exists(int64_t job);
  // Drops the job when DBA_JOBS holds it; true when it was dropped.
  static bool dropIfExists(int64_t job);
  // The number for a new job: the highest job in DBA_JOBS plus 1 (1 for an empty queue).
  static int64_t nextNumber();
  // Creates job `job` that runs `what` first at `nextDate`, then at the times `interval` gives.
  static void create(double job, db::DateTime nextDate, const std::string& interval,
                     const std::string& what);
  // Runs the job now (EXECUTA_JOB).
  static void runNow(int64_t job);
};

}  // namespace console
