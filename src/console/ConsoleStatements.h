#pragma once
// The statements the Integration Console sends to the host database: the resource list with its
// switchable API section, the statements that apply the list's cached changes, the API filter's
// choices, the administrator check, the search of the APIs a user administers, and the blocks
// that run a resource or its job. Texts that the host's tooling recognises keep their exact form.

#include <cstdint>
#include <string>
#include <vector>

namespace console::statements {

using Lines = std::vector<std::string>;

// The tag of the optional section "/*API(I)*/ AND U.ID_INTEGRACAO_API = :ID_INTEGRACAO_API
// /*API(F)*/" of the resource list, switched with AtivaTrechoSQL.
inline constexpr const char* kApiSection = "API";

// The resources of the APIs the user belongs to, with their API, the user's ADMIN for it and
// their job in DBA_JOBS; ordered by API, then resource. The API section is switched on.
Lines resourceList();

// UPD_MainTable: modify, insert and delete of KOVRA_MAT.INTEGRACAO_RECURSO rows. The modify
// leaves PONTEIRO_INTEGRACAO as the database holds it unless the person changed it, and never
// writes ULTIMA_MENSAGEM: both belong to the integration runs.
Lines modifyResource();
Lines insertResource();
Lines deleteResource();

// Q_Filtro: the row 0 "Todas", then every API that has a resource and a row of the user in
// INTEGRACAO_USUARIO, ordered by ID_INTEGRACAO_API.
Lines apiFilterChoices();

// VerificaUsuarioAdmin: the number of APIs the user administers (column API).
Lines adminApiCount();

// F_PesquisaGlobal2's list of the APIs the user administers: "Código" and "API".
std::string administeredApis();

// Whether a resource has log entries: a row when it has.
Lines resourceHasLog(int64_t resourceId);
// Whether a job is in the queue: a row when it is.
Lines jobExists(int64_t job);
// The highest job number in the queue (column MAIOR_JOB, Null when the queue is empty).
Lines highestJob();

// Anonymous blocks of the catalogue package on one job.
Lines dropJob(int64_t job);
Lines runJob(int64_t job);
// CRIAR_JOB_INTEGRACAO_RECURSO with the parameters :job, :p_nextDate, :p_interval, :p_what.
Lines createJob();

// Runs a resource's target as it stands (run now).
Lines runTarget(const std::string& target);
// The initial load: the procedure `name` with the parameters :ID and :INICIAL.
Lines initialLoad(const std::string& procedureName);

// The job's interval: "(sysdate + (1/24/60) *" + frequency + ")", with every "," turned into "."
// so that a frequency written with a decimal comma stays valid SQL.
std::string jobInterval(const std::string& frequencyText);
// The job's block: the target, then a commit.
std::string jobBlock(const std::string& target);
// The procedure an initial load calls: the target's text before its first "(".
std::string initialLoadProcedure(const std::string& target);

}  // namespace console::statements
