#pragma once

#include "platform/tef/TefMensagem.h"
#include "platform/tef/TefTipos.h"

#include <optional>
#include <string>

namespace qv::tef {

enum class TefSituacao { Respondida, Inativo, Interrompida, Falha };

struct TefRetorno {
    TefSituacao situacao = TefSituacao::Falha;
    TefMensagem resposta;
    std::string erro;
};

// One front door to the TEF client: sends a request and brings back its
// answer, answering on the way whatever the client asks through the events.
class TefPorta {
public:
    virtual ~TefPorta() = default;
    virtual TefRetorno executar(const TefMensagem& pedido, const TefEventos& eventos) = 0;
    // After a crash in the middle of `pedido`: its answer if the client gave
    // or still gives one (waiting as long as an exchange would), else nothing.
    // A door whose exchanges end with the program knows nothing to recover.
    virtual std::optional<TefMensagem> recuperar(const TefMensagem& pedido) {
        (void)pedido;
        return std::nullopt;
    }
    // The answer to `pedido` is recorded: what is left of the exchange can go.
    virtual void encerrar(const TefMensagem& pedido) { (void)pedido; }
};

} // namespace qv::tef
