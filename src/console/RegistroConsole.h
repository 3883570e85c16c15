#pragma once
// The console's actions written into the history of their resource (HistoricoRecurso): the
// console calls these at the points where an action has happened, or, for a save, inside the
// save's transaction so that a save that is rolled back leaves no line.

#include <cstdint>
#include <string>

namespace console {

class TF_ConsoleIntegracao;

class RegistroConsole {
public:
  // A change of an existing resource about to be saved: the fields that changed, old and new
  // values (the password-free catalogue columns only). Nothing for a new row or an unchanged one.
  static void alteracao(TF_ConsoleIntegracao& console);
  // The highest resource key now, before a new resource is created.
  static int64_t maiorRecurso();
  // After "Novo": the resources created since `maiorAntes` that the console lists now.
  static void inclusoes(TF_ConsoleIntegracao& console, int64_t maiorAntes);
  // After "Exclui": the resource, when it is gone.
  static void exclusao(int64_t recurso, const std::string& nome);
  // Run now, start job, initial load: `erro` empty when it went through.
  static void execucao(int64_t recurso, const char* acao, const std::string& erro);
};

}  // namespace console
