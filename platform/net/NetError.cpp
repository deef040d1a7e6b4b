/*
 * Maps each network error code to one fixed sentence a user can read, and builds NetError values
 * that pair a code with that sentence.
 */
#include "platform/net/NetError.h"

namespace platform::net {

std::string describe(NetErrorCode code) {
  switch (code) {
    case NetErrorCode::timedOut:
      return "The request timed out.";
    case NetErrorCode::cannotFindHost:
      return "A server with the specified hostname could not be found.";
    case NetErrorCode::cannotConnectToHost:
      return "Could not connect to the server.";
    case NetErrorCode::networkConnectionLost:
      return "The network connection was lost.";
    case NetErrorCode::secureConnectionFailed:
      return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case NetErrorCode::serverCertificateUntrusted:
      return "The certificate for this server is invalid.";
    case NetErrorCode::badURL:
      return "The address is not a valid URL.";
    case NetErrorCode::unsupportedURL:
      return "Only http and https addresses are supported.";
    case NetErrorCode::httpTooManyRedirects:
      return "There were too many redirects.";
    case NetErrorCode::insecureRedirect:
      return "A secure (https) address redirected to an insecure (http) one, which is refused.";
    case NetErrorCode::addressNotPermitted:
      return "The server's address is not one this request may reach.";
    case NetErrorCode::cannotDecodeContentData:
      return "The server's response could not be decoded.";
    case NetErrorCode::dataLengthExceedsMaximum:
      return "The response is larger than the allowed maximum.";
    case NetErrorCode::cancelled:
      return "The request was cancelled.";
    // unknown breaks out of the switch, so it shares the fallback sentence below with any value
    // outside the listed enumerators, such as one cast from an integer.
    case NetErrorCode::unknown:
      break;
  }
  return "An unknown network error occurred.";
}

// The description is always exactly describe's sentence; Transfer builds its own NetError for a
// refused address and appends curl's message to an unknown one.
NetError NetError::withCode(NetErrorCode code) { return NetError{code, describe(code)}; }

}  // namespace platform::net
