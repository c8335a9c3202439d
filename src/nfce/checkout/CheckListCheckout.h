#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"

namespace qv {

// The memo text in lines of at most 140 characters; blank pieces are dropped
// and a line break ends a line.
std::vector<std::string> QuebrarMensagemCheckList(std::string_view texto);

// Elapsed time as the step labels show it: "hh:nn:ss".
std::string TempoCheckList(std::int64_t ms);

// One line of the result list: success in green, failure in red.
struct LinhaCheckList {
    std::string Text1;
    std::string Text2;
    bool sucesso = false;
    bool operator==(const LinhaCheckList&) const = default;
};

// The four checks of the station before selling, in their order, each timed
// and told as lines of the result list. A failed step does not stop the
// next; a check that raises fails without a line.
class CheckListCheckout {
public:
    enum Passo { Conexao, Certificado, Sefaz, Cadastro };
    static constexpr std::array<const char*, 4> Titulos{"Conexão com Internet", "Instalação do Certificado",
                                                        "Conexão com a SEFAZ", "Cadastro da Empresa na SEFAZ"};

    struct Verificacoes {
        std::function<bool()> internet;
        std::function<std::string()> certificado, sefaz, cadastro;
    };
    // What the screen shows as the checks run.
    std::function<void(const std::string& status)> aoStatus;
    std::function<void(Passo, bool sucesso, const std::string& rotulo)> aoConcluirPasso;
    std::function<void(const LinhaCheckList&)> aoAdicionarLinha;
    std::function<DateTime()> agora;

    void Executar(const Verificacoes& v);

    bool CheckListInternet(const Verificacoes& v);
    bool CheckListCertificado(const Verificacoes& v);
    bool CheckListSefaz(const Verificacoes& v);
    bool CheckListCadastro(const Verificacoes& v);

private:
    void AdicionarLinhaCheckList(const std::string& titulo, const std::string& texto, bool sucesso);
    // A failure's text as detail lines under its heading.
    void falha(const std::string& titulo, const std::string& resumo, const std::string& detalhe);
    DateTime momento() const;
};

} // namespace qv
