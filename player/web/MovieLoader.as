package {
import flash.display.Loader;
import flash.display.MovieClip;
import flash.display.Sprite;
import flash.events.Event;
import flash.external.ExternalInterface;
import flash.net.URLRequest;

/**
 * Shows the movie that the parameter "movie" names, and lets the page ask for its frames and move
 * among them, which the Flash runtime itself does not offer. Frames are counted from 0.
 */
public class MovieLoader extends Sprite {
    private const loader:Loader = new Loader();

    public function MovieLoader() {
        loader.contentLoaderInfo.addEventListener(Event.INIT, onInit);
        loader.load(new URLRequest(loaderInfo.parameters.movie));
        addChild(loader);
    }

    private function onInit(event:Event):void {
        const movie:MovieClip = loader.content as MovieClip;
        // A movie with scripts of the older kind plays, but cannot be steered.
        if (!movie) return;

        ExternalInterface.addCallback("totalFrames", function():int { return movie.totalFrames; });
        ExternalInterface.addCallback("currentFrame", function():int { return movie.currentFrame - 1; });
        ExternalInterface.addCallback("playMovie", movie.play);
        ExternalInterface.addCallback("stopMovie", movie.stop);
        ExternalInterface.addCallback("gotoFrame", function(frame:int):void {
            movie.gotoAndStop(Math.min(frame + 1, movie.totalFrames));
        });
    }
}
}
