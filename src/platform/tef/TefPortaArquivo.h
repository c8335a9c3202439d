#pragma once

#include "platform/tef/TefPorta.h"

namespace qv::tef {

// Request and answer files: the request goes whole (temporary file, then
// rename) into req/<id>.req; the client acknowledges with resp/<id>.sts and
// answers with resp/<id>.resp, which is polled with the seconds left. The
// answer file stays until the caller has recorded it.
class TefPortaArquivo final : public TefPorta {
public:
    explicit TefPortaArquivo(const TefConfiguracao& cfg);
    TefRetorno executar(const TefMensagem& pedido, const TefEventos& eventos) override;
    std::optional<TefMensagem> recuperar(const TefMensagem& pedido) override;
    void encerrar(const TefMensagem& pedido) override;

private:
    const TefConfiguracao& cfg_;
};

} // namespace qv::tef
