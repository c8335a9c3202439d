#pragma once

#include <string>
#include <vector>

#include "data/modules/TDmEntidade.h"

namespace qv {

class TClassConfiguracao;

// The company's key/value settings on the configuration service: read all
// at once, looked up and changed in memory, sent back row by row; also the
// long server jobs the settings page starts and the support material.
class TDmConfiguracao : public TDmEntidade {
public:
    TDmConfiguracao();

    bool Buscar(const std::string& Filtro = {}, Callback FuncaoErroBusca = {}, Callback FuncaoSucessoBusca = {});
    // Keys match without regard to case; values come out upper-cased; a
    // missing key (or nothing read yet) reads as "".
    std::string ObterConfiguracao(const std::string& Chave);
    // The company has a row of that key (its value may be empty).
    bool PossuiConfiguracao(const std::string& Chave) { return localizar(Chave); }
    // The first matching row gets the value upper-cased; otherwise a new row
    // keeps key and value as given. Only the loaded table changes.
    void SetarConfiguracao(const std::string& Chave, const std::string& Valor);
    // Sends every row; goes on after a failed one. Always true.
    bool Atualizar();
    // Sends only the rows of `Chaves` (keys the caller changed), so keys the
    // back end itself writes are never overwritten with what was read
    // earlier. False when any of them was refused.
    bool AtualizarChaves(const std::vector<std::string>& Chaves);
    bool Alterar(TClassConfiguracao& OConfiguracao);

    bool BuscarMaterialSuporte(const std::string& Filtro, Callback FuncaoErroBusca = {},
                               Callback FuncaoSucessoBusca = {});
    // Job starts: one process row in slot 2 (Referencia to poll, Conteudo
    // with "ERRO " when refused, "NAOEXECUTAR" when nothing had to be done).
    bool RecalcularEstoque(const std::string& Filtro = {});
    bool AtualizaTabelas(const std::string& Filtro = {});
    bool ApagarHomologacao();

private:
    // Moves to the first row whose key matches; false when none does.
    bool localizar(const std::string& Chave);
};

namespace msg {
inline constexpr const char* ErroApagarHomologacao = "Erro ao Apagar Notas de Homologação. <S1>";
} // namespace msg

} // namespace qv
